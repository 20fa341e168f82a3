#pragma once
// A factory operation as a list of steps with waits between them, so that a
// window can stay responsive during the waits the logger needs (it takes a
// fresh sample or measures its battery meanwhile) without running anything
// else in the middle of the operation.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Runs a continuation after a number of milliseconds: a timer in the window,
// at once in tests.
class FactoryScheduler {
public:
    virtual ~FactoryScheduler() = default;
    virtual void After(int milliseconds, std::function<void()> next) = 0;
};

class CFactoryOperation {
public:
    // A step returns nothing to end the operation there, else the
    // milliseconds to wait before the next step (0: none).
    using Step = std::function<std::optional<int>()>;

    // A step that goes on at once when it returns true and ends the operation otherwise.
    CFactoryOperation& Then(std::function<bool()> step);
    CFactoryOperation& Wait(int milliseconds);
    CFactoryOperation& ThenStep(Step step);
    // Runs when the operation ends, however it ends.
    CFactoryOperation& Finally(std::function<void()> last);

    bool Empty() const { return steps_.empty() && !last_; }

    // Runs the steps, waiting through scheduler; done runs at the end.
    static void Run(CFactoryOperation operation, FactoryScheduler& scheduler, std::function<void()> done);

private:
    struct Running;
    std::vector<Step> steps_;
    std::function<void()> last_;
};
