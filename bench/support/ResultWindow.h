// The main window of a benchmark, showing a statement's result over a
// folder the way the user gets it there, and the statement for the whole
// big table.
#pragma once

#include <QString>

#include "workspace/Glv.h"

// "big.db" whole, as the table dialog writes the statement for it.
extern const QString kBigTableAll;

struct ResultWindow {
    // Runs Statement, stored as a loaded query holds it, over Folder.
    ResultWindow(const QString& folder, const QString& statement);
    // Drops the session's connections as well, so the next window starts
    // from the file rather than from this one's decoded table.
    ~ResultWindow();
    ResultWindow(const ResultWindow&) = delete;
    ResultWindow& operator=(const ResultWindow&) = delete;

    ComponentPtr<TForm1> form;
};
