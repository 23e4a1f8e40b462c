# The report preview window, on real widgets.
brisvane_test(tst_vistaprevia SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vistaprevia.cpp LIBS platform_report)
target_compile_definitions(tst_vistaprevia PRIVATE BRISVANE_SHOTS_DIR="${PROJECT_BINARY_DIR}/shots")
