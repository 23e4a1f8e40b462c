#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace db {
class Field;
}

// The access level of one field for the logged-on user. The key is the dataset's
// component name followed directly by the field name.
class TNivelAccesoCampo {
public:
    QString FCampo;
    int FNivelAcceso = 4;
};

// Access levels of the fields, owned entries in the order they were added.
class TListaAccesoCampos {
public:
    TListaAccesoCampos() = default;
    ~TListaAccesoCampos() { DestruirLista(); }
    TListaAccesoCampos(const TListaAccesoCampos&) = delete;
    TListaAccesoCampos& operator=(const TListaAccesoCampos&) = delete;

    void Agregar(std::unique_ptr<TNivelAccesoCampo> AccesoCampo);
    // Level of the first entry whose key matches Campo regardless of letter case; 4 when none does.
    int NivelAcceso(const QString& Campo) const;
    // Frees the entries, last first.
    void DestruirLista();
    int Count() const { return int(items_.size()); }
    TNivelAccesoCampo* Items(int i) const { return items_[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<TNivelAccesoCampo>> items_;
};

// Levels of the logged-on user, filled by the host before any dataset opens; none at start.
// Datasets keep the pointer they saw at their first open and never free it.
extern TListaAccesoCampos* ListaAccesosCampos;

// Display settings of one dataset field. The datasets only keep them; showing a
// value with them is up to whoever reads them.
class TkxCampo {
public:
    explicit TkxCampo(db::Field* campo = nullptr);

    db::Field* FField = nullptr;
    int FTipo = 0; // 1 to 3 numeric, 6 date (memory dataset)
    int FAccesoVisualizacion = 4;
    QString FTextoNoAccesoVisualizacion = QStringLiteral("*");
    double FCambioMoneda = 0;
    int FDecimales = 2;
    bool FSeparadorMiles = true;
    QString FTextoFijoAnterior;
    QString FTextoFijoPosterior;
    QString FMascaraVisualizacion;
    bool FGetText = false;

    void SetNivelAcceso(const TListaAccesoCampos* ListaCampos, const QString& Campo);

    // The work of the datasets' SetkxCampo once the entry is found. AccesoVisualizacion -1
    // keeps the level; MascaraFecha lets Tipo 6 give a date mask (memory dataset only).
    void Asignar(int Tipo, int AccesoVisualizacion, const QString& TextoNoAccesoVisualizacion,
                 double CambioMoneda, int Decimales, bool SeparadorMiles, const QString& TextoFijoAnterior,
                 const QString& TextoFijoPosterior, bool GetText, bool MascaraFecha);

    // True while FField still is the field these settings were made for: a field that was
    // dropped and replaced may reuse the address but not the name.
    bool EsDe(const db::Field* campo) const;
    void Soltar() { FField = nullptr; }

private:
    QString nombreCampo_;
};
