# Refuse a toolchain setting that would let the compiler fuse a multiply and an add.
foreach(flag IN ITEMS -ffast-math -Ofast -funsafe-math-optimizations -mfma -march=native)
  string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}}" "${flag}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "halvo must be built without ${flag}: its results are specified bit for bit")
  endif()
endforeach()

function(halvo_link_static target)
  if(HALVO_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
