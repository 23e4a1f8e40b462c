# The listings' preview: permissions, the save dialog, "Enviar email" and the unattended export.
brisvane_test(tst_vistaprevialistado SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vistaprevialistado.cpp LIBS brisvane_module)
