# Clock layer and timers of the framework.
target_sources(rbframework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Clock.h
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RealClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.h
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp)

skl_add_test(rbframework_clock_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ClockTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/TimerTest.cpp
  LIBS rbframework)

# The plug-in delay of Platform/MBS runs on this clock.
skl_add_test(rbframework_delay_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ClockDelayMBSTest.cpp
  LIBS MBS rbframework)

# Program time scaled against real time, as end-to-end runs use it.
skl_add_test(rbframework_clock_scale_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ClockScaleTest.cpp
  LIBS rbframework)

# The real clock first used on a worker thread.
skl_add_test(rbframework_clock_thread_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ClockThreadTest.cpp
  LIBS rbframework Threads::Threads)
