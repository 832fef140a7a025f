/*
 * Closes, duplicates and waits on handles through the shared HandleTable. Closing and duplicating
 * handle the pseudo handles separately, because these have no slot in the table.
 */
#include "kernel/Error.h"
#include "kernel/Thread.h"

using namespace korvel::platform;

namespace {

bool isPseudoHandle(HANDLE handle) {
    return handle == GetCurrentThread() || handle == GetCurrentProcess();
}

} // namespace

BOOL WINAPI CloseHandle(HANDLE object) {
    if (isPseudoHandle(object))
        return TRUE;
    // This drops the table's reference only; the object lives on while another handle or a running
    // call holds it.
    if (!HandleTable::instance().remove(object))
        return fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
}

BOOL WINAPI DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess,
                            LPHANDLE target, DWORD, BOOL, DWORD options) {
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess())
        return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!target)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (source == GetCurrentProcess())
        return fail(ERROR_NOT_SUPPORTED, FALSE);
    std::shared_ptr<KernelObject> object;
    // The pseudo handle means whichever thread uses it, so the duplicate is a real handle to the
    // caller's own thread object.
    if (source == GetCurrentThread()) {
        object = currentThreadObject();
        if (!object)
            return FALSE;
    } else {
        auto& table = HandleTable::instance();
        // With DUPLICATE_CLOSE_SOURCE the source is closed even when add() fails afterwards.
        object = (options & DUPLICATE_CLOSE_SOURCE) ? table.remove(source) : table.find(source);
        if (!object)
            return fail(ERROR_INVALID_HANDLE, FALSE);
    }
    const HANDLE duplicate = HandleTable::instance().add(std::move(object));
    if (!duplicate)
        return FALSE;
    *target = duplicate;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    const auto waitable = findRecentObject<Waitable>(object);
    if (!waitable)
        return WAIT_FAILED;
    return waitable->wait(milliseconds);
}
