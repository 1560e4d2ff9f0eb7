#pragma once

#include "accounts.h"
#include "note_store.h"

#include <QString>

namespace vxs {

// Everything the stand-in knows. With a data file, the state is read from it
// at start and written back after every change.
class ServiceState {
public:
    ServiceState(Accounts accounts, QString dataFile) : m_accounts(std::move(accounts)), m_dataFile(std::move(dataFile)) {}

    const Accounts &accounts() const { return m_accounts; }
    NoteStore &notes() { return m_notes; }

    // Reads the data file when there is one; a missing file is an empty state.
    bool load(QString *error);
    // Writes the data file, atomically and readable by the user only.
    bool save(QString *error) const;

private:
    Accounts m_accounts;
    QString m_dataFile;
    NoteStore m_notes;
};

} // namespace vxs
