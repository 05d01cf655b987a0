# libbacktrace ships with GCC, in GCC's private folders: g++ finds it there by default, other
# compilers do not. Ask GCC where its header and library are, so that any compiler can use them.
find_program(HALVO_GCC NAMES gcc-12 gcc)
if(HALVO_GCC)
  execute_process(COMMAND ${HALVO_GCC} -print-file-name=include
                  OUTPUT_VARIABLE gcc_include_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${HALVO_GCC} -print-file-name=libbacktrace.a
                  OUTPUT_VARIABLE gcc_backtrace OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(gcc_library_dir "${gcc_backtrace}" DIRECTORY)
endif()
find_path(HALVO_BACKTRACE_INCLUDE_DIR backtrace.h HINTS ${gcc_include_dir})
find_library(HALVO_BACKTRACE_LIBRARY NAMES backtrace HINTS ${gcc_library_dir})
if(NOT HALVO_BACKTRACE_INCLUDE_DIR OR NOT HALVO_BACKTRACE_LIBRARY)
  message(FATAL_ERROR "libbacktrace not found: halvo needs GCC's backtrace.h and libbacktrace.a "
                      "(set HALVO_BACKTRACE_INCLUDE_DIR and HALVO_BACKTRACE_LIBRARY)")
endif()

add_library(halvo_backtrace INTERFACE IMPORTED)
target_link_libraries(halvo_backtrace INTERFACE ${HALVO_BACKTRACE_LIBRARY})
# Searched after the compiler's own headers: GCC's folder also holds GCC's versions of the
# intrinsic headers, which must not take the place of another compiler's.
target_compile_options(halvo_backtrace INTERFACE "SHELL:-idirafter ${HALVO_BACKTRACE_INCLUDE_DIR}")
