#pragma once

#include "kxFoco.h"
#include "ui/DBImage.h"

#include <QIcon>
#include <QList>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;

// The maker's picture control: Enter and the arrows move through the form, its caption labels turn bold
// while it has the focus, and a right-click menu inserts, deletes, cuts, copies and pastes the picture.
class TkxDBImage : public ui::DBImage {
    Q_OBJECT
public:
    explicit TkxDBImage(QWidget* parent = nullptr);

    bool enterToTab() const { return enterToTab_; }
    void setEnterToTab(bool v) { enterToTab_ = v; }
    QLabel* etiqueta1() const { return etiquetas_.etiqueta1(); }
    void setEtiqueta1(QLabel* l) { etiquetas_.setEtiqueta1(l, this); }
    QLabel* etiqueta2() const { return etiquetas_.etiqueta2(); }
    void setEtiqueta2(QLabel* l) { etiquetas_.setEtiqueta2(l, this); }
    bool etiqueta() const { return etiquetas_.etiqueta(); }
    void setEtiqueta(bool v) { etiquetas_.setEtiqueta(v); }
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
    // The file dialog of "Insertar Imagen", reachable so that a test can answer it.
    QFileDialog* dialogoAbrir() const { return dialogo_; }

    TkxKeyHandler onKeyDown;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void insertarImagen();

    bool enterToTab_ = true;
    bool defaultMenu_ = false;
    TkxEtiquetas etiquetas_;
    QMenu* menu_;
    QAction* insertar_;
    QAction* borrar_;
    QAction* cortar_;
    QAction* copiar_;
    QAction* pegar_;
    QFileDialog* dialogo_;
};
