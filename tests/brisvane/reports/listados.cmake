brisvane_test(tst_listados SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_listados.cpp LIBS brisvane_module)
target_compile_definitions(tst_listados PRIVATE BRISVANE_SHOTS_DIR="${PROJECT_BINARY_DIR}/shots")
