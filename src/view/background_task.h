// BackgroundTask: work on a thread of its own, its result handed back to a window's thread.
#pragma once

#include <memory>
#include <thread>
#include <utility>

#include <QMetaObject>
#include <QObject>

#include "view/view_document.h"

namespace tavik {

/// One piece of work (reading a file, writing an export) run on a thread of
/// its own, so that the window stays free. `work(WorkControl&)` runs there;
/// its result goes to `done` on `receiver`'s thread, unless the task was
/// cancelled or destroyed first. Destroying the task asks the work to stop
/// and waits for it: work must look at WorkControl::cancelled often and never
/// wait on anything that may not come (the viewer reads and writes only
/// regular files).
class BackgroundTask {
public:
    template <typename Work, typename Done>
    BackgroundTask(QObject* receiver, Work work, Done done) : control_(std::make_shared<WorkControl>()) {
        thread_ = std::thread([receiver, control = control_, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work(*control);
            QMetaObject::invokeMethod(
                receiver,
                [control, done = std::move(done), result = std::move(result)]() mutable {
                    if (!control->cancelled) done(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() {
        cancel();
        if (thread_.joinable()) thread_.join();
    }

    /// Asks the work to stop; its result, if it still comes, is dropped.
    void cancel() { control_->cancelled = true; }
    const WorkControl& control() const { return *control_; }

private:
    std::shared_ptr<WorkControl> control_;
    std::thread thread_;
};

}  // namespace tavik
