brisvane_test(tst_expediente SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_expediente.cpp LIBS brisvane_module)
target_compile_definitions(tst_expediente PRIVATE BRISVANE_SHOTS_DIR="${PROJECT_BINARY_DIR}/shots")
