# ${SKL_ON_XSERVER} <screen> <command...> runs a test on an X server of its own, whose display
# number Xvfb picks itself; empty where there is no Xvfb.
find_program(XVFB Xvfb)
if(XVFB)
  set(SKL_ON_XSERVER ${PROJECT_SOURCE_DIR}/TestSupport/on-xserver.sh)
endif()

# skl_add_test(<name> LABEL <unit|gui|modem|root|e2e> SOURCES ... [LIBS ...] [ENV VAR=value ...]
#              [ROOT_CASES regex ...] [SERIAL_CASES regex ...] [XSERVER_CASES filter ...])
# One GoogleTest binary whose cases are registered with CTest one by one. The cases whose
# whole name matches a ROOT_CASES expression need root rights: they are labelled root too,
# so that scripts/test.sh runs them as root and the others as an unprivileged account.
# SERIAL_CASES run alone: they starve a program of a resource and measure how it copes.
# XSERVER_CASES (GoogleTest filters) need an X server: a test of their own runs them under
# xvfb-run, so they are left out of the offscreen list. The cases of a suite named
# HelperProcess... are started by another case in a process of its own: no cases of the list.
function(skl_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV;ROOT_CASES;SERIAL_CASES;XSERVER_CASES" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} NamedCases GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SKL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SKL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  list(JOIN T_XSERVER_CASES ":" xserver_cases)
  gtest_discover_tests(${name}
    TEST_FILTER "-HelperProcess*:${xserver_cases}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})

  # A list cannot pass through the discovery's PROPERTIES, so the environment of the
  # discovered cases is set by a script that runs after the discovery's own.
  # A test that sets no system root of its own gets one that does not exist, so that nothing
  # it runs touches the real /run, /etc or /var (opening a serial port takes a lock in /run/lock).
  set(env "QT_QPA_PLATFORM=offscreen"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
          "SKL_ROOT=${PROJECT_BINARY_DIR}/no-system-root"
          ${T_ENV})
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  set(script "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n")
  if(T_ROOT_CASES)
    list(JOIN T_ROOT_CASES "|" root_cases)
    string(APPEND script
      "  foreach(case IN LISTS ${name}_TESTS)\n"
      "    if(case MATCHES [==[^(${root_cases})$]==])\n"
      "      set_tests_properties(\${case} PROPERTIES LABELS [==[${T_LABEL};root]==])\n"
      "    endif()\n"
      "  endforeach()\n")
  endif()
  if(T_SERIAL_CASES)
    list(JOIN T_SERIAL_CASES "|" serial_cases)
    string(APPEND script
      "  foreach(case IN LISTS ${name}_TESTS)\n"
      "    if(case MATCHES [==[^(${serial_cases})$]==])\n"
      "      set_tests_properties(\${case} PROPERTIES RUN_SERIAL TRUE)\n"
      "    endif()\n"
      "  endforeach()\n")
  endif()
  file(WRITE ${env_script} "${script}endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
