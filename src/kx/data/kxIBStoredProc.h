#pragma once

#include "db/IBStoredProc.h"

// A stored-procedure call that commits (retaining) the shared transaction before it
// is prepared and after it has run, so the procedure sees and keeps the dialogs' work.
class TkxIBStoredProc : public db::IBStoredProc {
    Q_OBJECT
public:
    explicit TkxIBStoredProc(QObject* parent = nullptr) : db::IBStoredProc(parent) {}

    // Commits, then prepares the call; the prepare runs even when the commit failed,
    // whose error then reaches the caller.
    void Preparar();
    // Runs the call and commits; the call is unprepared whatever happens, and its
    // outputs stay readable by name afterwards.
    void Ejecutar();
};
