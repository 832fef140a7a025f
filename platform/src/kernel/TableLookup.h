#pragma once

#include "platform/kernel.h"

#include <mutex>
#include <type_traits>

namespace korvel::platform {

// Runs `use` on the record that `(table.*find)(key)` gives, with the table's lock held;
// `missing`, with `error` as the last error, when it gives none.
template <typename Table, typename Record, typename Key, typename Result, typename Use>
Result withRecord(Table& table, Record* (Table::*find)(Key), std::type_identity_t<Key> key,
                  DWORD error, Result missing, Use use) {
    std::lock_guard guard(table.lock);
    Record* record = (table.*find)(key);
    if (record == nullptr) {
        SetLastError(error);
        return missing;
    }
    return use(*record);
}

} // namespace korvel::platform
