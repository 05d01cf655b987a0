# Fails when the object file OBJECT names an operation of the inline list (a call left behind
# or an out-of-line copy), or no longer names the control HomVec4::norm; and when the
# out-of-line pglFromHomogeneous is missing or anything of its build-time test is left.
execute_process(COMMAND ${NM} -C ${OBJECT} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${OBJECT}")
endif()
if(NOT symbols MATCHES "halvo_kernel::HomVec4::norm\\(\\) const")
  message(FATAL_ERROR "the control HomVec4::norm is missing from the symbols:\n${symbols}")
endif()
foreach(operation IN ITEMS HomVec4::init HomVec4::fromCartesian HomVec4::zero HomVec4::dot
                           PGL4::init PGL4::get PGL4::set GeodesicState::init
                           GeodesicState::fromHomVec4 GeodesicState::pos GeodesicState::vel
                           f32x4 simdDot4)
  if(symbols MATCHES "::${operation}\\(")
    message(FATAL_ERROR "${operation} is called, not expanded inline:\n${symbols}")
  endif()
endforeach()
if(NOT symbols MATCHES "halvo_kernel::pglFromHomogeneous<")
  message(FATAL_ERROR "pglFromHomogeneous is not compiled out of line:\n${symbols}")
endif()
if(symbols MATCHES "halvo_kernel::detail::")
  message(FATAL_ERROR "the build-time test of pglFromHomogeneous is left at run time:\n${symbols}")
endif()
