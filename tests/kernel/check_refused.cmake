# Builds TARGET in the tree BINARY_DIR. Passes when the build fails with pglFromHomogeneous's
# refusal by RULE (not_finite, singular or below_bound) and by no other rule, with the table
# shown in the compiler's line on the template's instantiation.
set(message_not_finite "the table holds a NaN or an infinity")
set(message_singular "the table is singular \\(its determinant is 0\\)")
set(message_below_bound "its determinant is below 1e-15 in magnitude")

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled; its table should have been refused")
endif()
# Both compilers' wording: "static assertion failed[ due to requirement '...']: {message}".
foreach(rule IN ITEMS not_finite singular below_bound)
  string(REGEX MATCH "static assertion failed[^\n]*: pglFromHomogeneous: [^\n]*${message_${rule}}" found "${output}")
  if(rule STREQUAL RULE AND NOT found)
    message(FATAL_ERROR "${TARGET} was not refused by the rule ${RULE}:\n${output}")
  elseif(NOT rule STREQUAL RULE AND found)
    message(FATAL_ERROR "${TARGET} was refused by the rule ${rule}, not ${RULE}:\n${output}")
  endif()
endforeach()
# g++: "In instantiation of '... pglFromHomogeneous() [with ... table = std::array<...>{...}]'";
# clang: "in instantiation of function template specialization '...pglFromHomogeneous<RowMajor4{...}>'".
if(NOT output MATCHES "instantiation of[^\n]*pglFromHomogeneous[^\n]*(RowMajor4|std::array<double, 4>)\\{")
  message(FATAL_ERROR "the instantiation line does not show ${TARGET}'s table:\n${output}")
endif()
