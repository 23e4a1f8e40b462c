brisvane_test(tst_expediente SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_expediente.cpp LIBS brisvane_module)
