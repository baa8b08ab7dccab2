// Work run beside the caller's on a second connection to the same books, on a thread of its own,
// so that a long build keeps both processor cores busy. Each connection commits its own
// statements; the caller splits the work so that the two never write the same rows.
#pragma once

#include "db/connection_settings.h"

#include <exception>
#include <functional>
#include <thread>

class TData;

class SideWork {
  public:
    // Starts work on a new connection made with data's settings. When that connection cannot be
    // made, wait() runs the work on data itself: the result is the same, only not at once.
    SideWork(TData& data, std::function<void(TData&)> work);
    // The same with the side connection's settings given.
    SideWork(TData& data, const ConnectionSettings& settings, std::function<void(TData&)> work);
    SideWork(const SideWork&) = delete;
    SideWork& operator=(const SideWork&) = delete;
    // Waits for the work; its failure is dropped (the caller is leaving by a failure of its own).
    ~SideWork();

    // Waits for the work and throws what it threw (DbError, AppError, ...). Once only.
    void wait();

  private:
    TData& data_;
    std::function<void(TData&)> work_;
    std::exception_ptr failure_;
    bool connected_ = false;  // written by the thread, read after it was joined
    std::thread thread_;
};
