#pragma once

#include "kxFoco.h"
#include "ui/DBImage.h"

#include <QIcon>
#include <QList>

class QAction;
class QFileDialog;
class QMenu;

// The maker's picture control: Enter and the arrows move through the form, its caption labels turn bold
// while it has the focus, and a right-click menu inserts, deletes, cuts, copies and pastes the picture.
class TkxDBImage : public TkxControlFoco<ui::DBImage> {
    Q_OBJECT
public:
    explicit TkxDBImage(QWidget* parent = nullptr);

    // Icons of the menu entries, by position: insert, delete, cut, copy, paste.
    void setDibujosMenu(const QList<QIcon>& iconos);
    bool defaultMenu() const { return defaultMenu_; }
    void setDefaultMenu(bool v) { defaultMenu_ = v; }

    QMenu* menu() const { return menu_; }
    QAction* accionInsertar() const { return insertar_; }
    QAction* accionBorrar() const { return borrar_; }
    QAction* accionCortar() const { return cortar_; }
    QAction* accionCopiar() const { return copiar_; }
    QAction* accionPegar() const { return pegar_; }
    // The file dialog of "Insertar Imagen", reachable so that a test can answer it. Built on first use: a
    // file dialog reads the user's Qt settings and starts watching the working folder, which no form that
    // merely shows a picture should pay for (nor write back those settings when it closes).
    QFileDialog* dialogoAbrir();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void insertarImagen();

    bool defaultMenu_ = false;
    QMenu* menu_;
    QAction* insertar_;
    QAction* borrar_;
    QAction* cortar_;
    QAction* copiar_;
    QAction* pegar_;
    QFileDialog* dialogo_ = nullptr;
};
