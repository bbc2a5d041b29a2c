# Serial ports of the framework: the termios port and the system's port list.
target_sources(rbframework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Serial.h
  ${CMAKE_CURRENT_LIST_DIR}/Serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortDescriptor.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortList.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortNames.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdevSerialPorts.h
  ${CMAKE_CURRENT_LIST_DIR}/UdevSerialPorts.cpp)
qt_add_resources(rbframework rbframework_serial_names
  PREFIX /rbframework
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/SerialPortNames.txt)
target_link_libraries(rbframework PRIVATE PkgConfig::UDEV)

skl_add_test(rbframework_serial_list_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SerialPortNamesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SerialPortListTest.cpp
  LIBS rbframework)

# The port against the modem simulator on a pseudo-terminal.
skl_add_test(rbframework_serial_tests LABEL modem
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SerialTest.cpp
  LIBS rbframework ModemSim)

# The udev lister against devices made up by umockdev: the test runs itself again under
# umockdev-run with the devices of tests/SerialPorts.umockdev.
find_program(SKL_UMOCKDEV_RUN umockdev-run)
if(SKL_UMOCKDEV_RUN)
  skl_add_test(rbframework_serial_udev_tests LABEL modem
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SerialPortListUdevTest.cpp
    LIBS rbframework)
  target_compile_definitions(rbframework_serial_udev_tests PRIVATE
    SKL_UMOCKDEV_RUN="${SKL_UMOCKDEV_RUN}"
    SKL_UMOCKDEV_DEVICES="${CMAKE_CURRENT_LIST_DIR}/tests/SerialPorts.umockdev")
endif()
