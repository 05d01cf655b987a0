# Interprocedural optimisation for the shipped modules: the kernels are ordinary functions in
# their own files, and only the link sees their callers. Every rounding stays as written: g++
# keeps each function's -ffp-contract=off into the link, and the link is told so as well.
#
# halvo_enable_ipo(target...) turns it on where the toolchain can do it for the build at hand,
# the static link included; elsewhere it leaves the targets as they are and says so once.
# The platform layer stays out: its stack-trace tests expect the frames of its own calls.
include(CheckIPOSupported)

option(HALVO_IPO "Interprocedural optimisation of the modules, halvo_check and the benchmark" ON)

# A static and a dynamic link may differ, so each has its own cached answer.
if(HALVO_STATIC)
  set(halvo_ipo_works HALVO_IPO_WORKS_STATIC)
else()
  set(halvo_ipo_works HALVO_IPO_WORKS_DYNAMIC)
endif()

if(HALVO_IPO AND NOT DEFINED CACHE{${halvo_ipo_works}})
  check_ipo_supported(RESULT halvo_ipo_result OUTPUT halvo_ipo_output LANGUAGES CXX)
  if(halvo_ipo_result AND HALVO_STATIC)
    # check_ipo_supported links dynamically; a static link of LTO objects can still fail (a
    # linker without the compiler's plugin), so try that too.
    try_compile(halvo_ipo_result ${CMAKE_BINARY_DIR}/ipo_probe ${CMAKE_CURRENT_LIST_DIR}/ipo_probe halvo_ipo_probe
                CMAKE_FLAGS -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
                OUTPUT_VARIABLE halvo_ipo_output)
  endif()
  if(halvo_ipo_result)
    message(STATUS "Interprocedural optimisation: on")
  else()
    message(STATUS "Interprocedural optimisation: not supported by this toolchain and link, off")
  endif()
  set(${halvo_ipo_works} ${halvo_ipo_result} CACHE INTERNAL "The toolchain links this build with IPO")
endif()

function(halvo_enable_ipo)
  if(HALVO_IPO AND ${halvo_ipo_works})
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
      target_link_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-ffp-contract=off>)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        # The archive holds the compiler's intermediate code: whatever links it, the tests
        # included, must link with the LTO flags too (clang's linker cannot read it otherwise).
        target_link_options(${target} INTERFACE ${CMAKE_CXX_COMPILE_OPTIONS_IPO})
      endif()
    endforeach()
  endif()
endfunction()
