brisvane_test(tst_informe SOURCES tst_informe.cpp LIBS platform_report)
brisvane_test(tst_composicion SOURCES tst_composicion.cpp LIBS platform_report)
