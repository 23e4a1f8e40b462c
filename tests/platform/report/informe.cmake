brisvane_test(tst_informe SOURCES tst_informe.cpp LIBS platform_report)
