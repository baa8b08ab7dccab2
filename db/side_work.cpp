// Work on a second connection.
#include "db/side_work.h"

#include "db/db_error.h"
#include "db/tdata.h"

SideWork::SideWork(TData& data, std::function<void(TData&)> work)
    : SideWork(data, data.settings(), std::move(work)) {}

SideWork::SideWork(TData& data, const ConnectionSettings& settings,
                   std::function<void(TData&)> work)
    : data_(data), work_(std::move(work)) {
    thread_ = std::thread([this, settings] {
        // The connection is made, used and closed on this thread, as the driver requires.
        TData side;
        try {
            side.connect(settings);
        } catch (const std::exception&) {
            return;  // the work runs on the caller's connection instead
        }
        connected_ = true;
        try {
            work_(side);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

SideWork::~SideWork() {
    if (thread_.joinable()) thread_.join();
}

void SideWork::wait() {
    if (!thread_.joinable()) return;
    thread_.join();
    if (!connected_) {
        work_(data_);
        return;
    }
    if (failure_) std::rethrow_exception(failure_);
}
