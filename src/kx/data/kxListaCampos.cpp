#include "kxListaCampos.h"

#include "db/DataSet.h"

TkxListaCampos::~TkxListaCampos() {
    // Entries go in the order they were made.
    for (auto& campo : items_)
        campo.reset();
}

void TkxListaCampos::Construir(db::DataSet& DataSet, const TListaAccesoCampos* Accesos) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& field = DataSet.field(i);
        auto campo = std::make_unique<TkxCampo>(&field);
        TkxCampo& nuevo = *campo;
        Agregar(std::move(campo));
        if (Accesos) nuevo.SetNivelAcceso(Accesos, (DataSet.name() + field.fieldName()).toUpper());
        if (field.kind() == db::FieldKind::Lookup && field.lookupDataSet && !field.lookupDataSet->active()) {
            field.lookupDataSet->close();
            field.lookupDataSet->open();
        }
    }
}

TkxCampo* TkxListaCampos::Buscar(const db::Field* Campo) const {
    if (!Campo) return nullptr;
    for (const auto& campo : items_)
        if (campo->EsDe(Campo)) return campo.get();
    return nullptr;
}

void TkxListaCampos::SoltarCampos() {
    for (auto& campo : items_)
        campo->Soltar();
}
