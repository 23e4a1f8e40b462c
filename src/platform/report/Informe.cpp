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
            int soltadas = 0;
            while (cuenta.siguientePagina())
                for (; soltadas < cuenta.paginasTerminadas(); ++soltadas)
                    cuenta.soltarPagina(soltadas);
            total = int(cuenta.documento().pages.size());
        }
    }
    Maquetacion maquetacion(*this, datos);
    if (total >= 0) maquetacion.fijarTotalPaginas(total);
    EscritorPDF escritor(fichero, titulo, tamanoPagina);
    int escritas = 0;
    while (maquetacion.siguientePagina())
        for (; escritas < maquetacion.paginasTerminadas(); ++escritas) {
            escritor.pagina(maquetacion.documento().pages[size_t(escritas)]);
            maquetacion.soltarPagina(escritas);
        }
    escritor.terminar();
}

} // namespace report
