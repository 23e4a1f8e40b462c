#pragma once

#include <QString>

namespace db {
class DataSet;
}

// The three datasets write the same data packet and differ only in how they type
// wide strings and which characters they replace in values.
enum class kxFormatoXML {
    DataSet, // wide strings typed as strings; values: entity list
    Query,   // values: plain-letter list, line breaks kept
    Memoria  // values: entity list
};

// Writes every record of DataSet with its field descriptions as one line of UTF-8
// (no byte-order mark), replacing Fichero. Walks the records from the first and goes
// back to the current one, with the attached controls held still meanwhile. Errors
// reach the caller and may leave the file incomplete.
void kxGuardarXML(db::DataSet& DataSet, const QString& Fichero, kxFormatoXML Formato);
