#include "Informe.h"

#include "Maquetacion.h"

namespace report {

Documento Informe::generar(db::DataSet& datos, const PaginaTerminada& paginaTerminada) const {
    Maquetacion maquetacion(*this, datos);
    int avisadas = 0;
    while (maquetacion.siguientePagina())
        // One record may finish more than one page (a footer, then a tall band).
        for (; avisadas < maquetacion.paginasTerminadas(); ++avisadas)
            if (paginaTerminada) paginaTerminada(maquetacion.documento(), avisadas);
    return maquetacion.tomarDocumento();
}

} // namespace report
