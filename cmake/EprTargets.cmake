# Shared compile settings: warnings are errors everywhere, sanitizers on request. Designated
# initializers leave the members they do not name at their defaults on purpose, so g++ 12 is not
# asked to warn about them.
set(EPR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
    -Wno-missing-field-initializers)
# g++ only: clang does not know the warning (the fuzz build compiles with clang).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND EPR_WARNINGS -Wno-error=maybe-uninitialized)
endif()

set(EPR_TEST_SANITIZER_PROPERTIES)
if(EPR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Every test, and every program it starts, without the runtime's hook on dynamic thread-local
  # blocks: it takes a block that starts 16 bytes past a page boundary for an old glibc's and
  # reads its bounds from the words before it, and the leak check's tracer then dies on them.
  # A colon leads the appended option, as the options already set may end without one. (A
  # property here holds one variable: a list of them does not survive the discovered tests'
  # properties, so the leak check's suppressions come from the test command's environment.)
  set(EPR_TEST_SANITIZER_PROPERTIES
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append:::intercept_tls_get_addr=0")
endif()

function(epr_target_defaults target)
  target_compile_options(${target} PRIVATE ${EPR_WARNINGS})
endfunction()

# epr_add_library(NAME SOURCES ... LIBS ...)
function(epr_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  epr_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# epr_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable, discovered when the tests run.
function(epr_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  epr_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      EPR_MEASURED_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data/measured"
      EPR_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      EPR_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  # NO_PRETTY_VALUES: a case is listed under its own name, never under a dump of its parameter.
  gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT}
          ${EPR_TEST_SANITIZER_PROPERTIES})
endfunction()

# epr_add_benchmark(NAME SOURCES ... LIBS ...)
function(epr_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  epr_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
