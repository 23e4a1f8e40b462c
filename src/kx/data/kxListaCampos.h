#pragma once

#include "kxCampo.h"

#include <memory>
#include <vector>

namespace db {
class DataSet;
class Field;
} // namespace db

// The per-field settings of one dataset, one entry per field in field order.
class TkxListaCampos {
public:
    TkxListaCampos() = default;
    ~TkxListaCampos();
    TkxListaCampos(const TkxListaCampos&) = delete;
    TkxListaCampos& operator=(const TkxListaCampos&) = delete;

    // Adds an entry for every field of DataSet, with its level from Accesos (when there
    // is a list) under the dataset's name followed by the field name, and opens the
    // closed lookup datasets of its lookup fields. An error stops the walk and reaches the
    // caller with the entries made so far kept.
    void Construir(db::DataSet& DataSet, const TListaAccesoCampos* Accesos);

    void Agregar(std::unique_ptr<TkxCampo> Campo) { items_.push_back(std::move(Campo)); }
    int Count() const { return int(items_.size()); }
    TkxCampo* Items(int i) const { return items_[size_t(i)].get(); }
    // The settings of that very field; nullptr when it has none.
    TkxCampo* Buscar(const db::Field* Campo) const;
    // The fields are about to be dropped: no entry may answer for them any more.
    void SoltarCampos();

private:
    std::vector<std::unique_ptr<TkxCampo>> items_;
};
