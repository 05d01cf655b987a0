# The kernels' results are fixed bit for bit by their algorithms. What could change them is a
# flag that lets the compiler regroup, approximate or fuse arithmetic: -ffast-math and the
# parts of it that do, and an -ffp-contract=fast that would come after the build's own
# -ffp-contract=off. Flags that pick instructions (-march=native, -mfma) change no value: with
# contraction off every product and sum is still rounded on its own, which CI shows by running
# the kernel and geodesic tests in a -march=native build.
set(halvo_value_changing_flags -ffast-math -Ofast -funsafe-math-optimizations
    -fassociative-math -freciprocal-math -ffinite-math-only -fno-signed-zeros)

function(halvo_refuse_value_changing_flags where flags)
  foreach(flag IN LISTS halvo_value_changing_flags)
    if(flag IN_LIST flags)
      message(FATAL_ERROR "halvo must be built without ${flag} (${where}): its results are specified bit for bit")
    endif()
  endforeach()
  # The last setting of contraction is the one that holds.
  set(contraction "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-ffp-contract=")
      set(contraction ${flag})
    endif()
  endforeach()
  if(contraction STREQUAL "-ffp-contract=fast")
    message(FATAL_ERROR "halvo must be built without a final -ffp-contract=fast (${where}): "
                        "a fused multiply-add rounds once where the kernels round twice")
  endif()
endfunction()

# The toolchain's flags come first on every compile line, the build's -ffp-contract=off after
# them: there a -ffp-contract=fast is overridden, but no value-changing flag may stand. The
# flags of a configuration are named in capitals (CMAKE_CXX_FLAGS_RELWITHDEBINFO); a
# multi-configuration generator may build any of its configurations.
set(halvo_toolchain_flags ${CMAKE_CXX_FLAGS})
foreach(configuration IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
  string(TOUPPER "${configuration}" configuration)
  string(APPEND halvo_toolchain_flags " ${CMAKE_CXX_FLAGS_${configuration}}")
endforeach()
separate_arguments(halvo_toolchain_flags UNIX_COMMAND "${halvo_toolchain_flags}")
list(FILTER halvo_toolchain_flags EXCLUDE REGEX "^-ffp-contract=")
halvo_refuse_value_changing_flags("CMAKE_CXX_FLAGS or the flags of a configuration" "${halvo_toolchain_flags}")

# Every target's own options, the build's -ffp-contract=off among them, once all are defined.
function(halvo_refuse_flags_of_targets directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(options)
        halvo_refuse_value_changing_flags("compile options of ${target}" "${options}")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    halvo_refuse_flags_of_targets(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL halvo_refuse_flags_of_targets ${PROJECT_SOURCE_DIR})

function(halvo_link_static target)
  if(HALVO_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
