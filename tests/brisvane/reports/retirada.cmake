brisvane_test(tst_retirada SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_retirada.cpp LIBS brisvane_module)
target_compile_definitions(tst_retirada PRIVATE BRISVANE_SHOTS_DIR="${PROJECT_BINARY_DIR}/shots")
