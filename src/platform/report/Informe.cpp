#include "Informe.h"

#include "EscritorPDF.h"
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

void Informe::escribirPDF(db::DataSet& datos, const QString& fichero) const {
    int total = -1;
    {
        Maquetacion cuenta(*this, datos);
        if (cuenta.conTotalPaginas()) {
            // Counted with a count of nought in the pages, so that no page waits for it.
            cuenta.fijarTotalPaginas(0);
            while (cuenta.siguientePagina())
                cuenta.entregarPaginas([](const Pagina&, std::vector<FilaDocumento>) {});
            total = int(cuenta.documento().pages.size());
        }
    }
    Maquetacion maquetacion(*this, datos);
    if (total >= 0) maquetacion.fijarTotalPaginas(total);
    EscritorPDF escritor(fichero, titulo, tamanoPagina);
    while (maquetacion.siguientePagina())
        maquetacion.entregarPaginas([&](const Pagina& p, std::vector<FilaDocumento>) { escritor.pagina(p); });
    escritor.terminar();
}

} // namespace report
