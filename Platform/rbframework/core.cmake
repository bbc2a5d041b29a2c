# Non-visual core of the framework layer: text, encodings, files and streams, containers,
# regular expressions, shell, system facts, XML and SQLite.
target_sources(rbframework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommitQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Encodings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuntimeExceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SQLiteDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/System.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Variant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WriteProtection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlDocument.cpp)
target_link_libraries(rbframework PUBLIC Qt6::Core Qt6::Xml PosixFile PRIVATE PkgConfig::SQLITE3)

set(rb_core_tests ${CMAKE_CURRENT_LIST_DIR}/tests)
skl_add_test(rbframework_core_tests LABEL unit
  SOURCES ${rb_core_tests}/TextTest.cpp ${rb_core_tests}/EncodingsTest.cpp
          ${rb_core_tests}/FolderItemTest.cpp ${rb_core_tests}/StreamsTest.cpp
          ${rb_core_tests}/ContainersTest.cpp ${rb_core_tests}/RegExTest.cpp ${rb_core_tests}/ShellTest.cpp
          ${rb_core_tests}/SystemTest.cpp ${rb_core_tests}/XmlDocumentTest.cpp ${rb_core_tests}/SQLiteDatabaseTest.cpp
  LIBS rbframework PkgConfig::SQLITE3)
