# The export filters, each file opened by a real reader (poppler, LibreOffice, libxml2, Python's csv).
brisvane_test(tst_exportacion SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exportacion.cpp LIBS platform_report)
