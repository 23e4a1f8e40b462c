#pragma once

#include "kxCampo.h"

#include <QString>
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

// What each of the house datasets keeps about its fields: the list above, made at the first open with
// the access levels in force then, and the lookups and changes the dataset's public methods forward to.
class TkxCamposDataSet {
public:
    explicit TkxCamposDataSet(db::DataSet& DataSet) : dataSet_(DataSet) {}

    // True until a list has been made without error.
    bool PrimeraVez() const { return PrimeraVez_; }
    // Makes the list from the dataset's present fields. An error reaches the caller with the entries made
    // so far kept, and the next open tries again.
    void Construir();
    // The same for a dataset whose open goes on without the list: the error is shown to the user (an abort
    // has been already) and the result says whether the list was made.
    bool ConstruirAvisando();

    bool EsCampoValido(const QString& NombreCampo) const;
    TkxCampo* GetkxCampo(const db::Field* Campo) const;
    // MascaraFecha: Tipo 6 also gives the date mask (memory dataset).
    void SetkxCampo(const db::Field* Campo, int Tipo, int AccesoVisualizacion,
                    const QString& TextoNoAccesoVisualizacion, double CambioMoneda, int Decimales,
                    bool SeparadorMiles, const QString& TextoFijoAnterior, const QString& TextoFijoPosterior,
                    bool GetText, bool MascaraFecha);
    // The dataset's fields are about to be replaced: their entries must stop answering for them.
    void SoltarCampos();

private:
    db::DataSet& dataSet_;
    std::unique_ptr<TkxListaCampos> FListaCampos;
    bool PrimeraVez_ = true;
};
