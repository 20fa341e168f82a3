#include "factory/factory_operation.h"

struct CFactoryOperation::Running : std::enable_shared_from_this<Running> {
    CFactoryOperation Operation;
    FactoryScheduler& Scheduler;
    std::function<void()> Done;
    std::size_t Next = 0;

    Running(CFactoryOperation operation, FactoryScheduler& scheduler, std::function<void()> done)
        : Operation(std::move(operation)), Scheduler(scheduler), Done(std::move(done))
    {
    }

    void Continue()
    {
        while (Next < Operation.steps_.size()) {
            const std::optional<int> wait = Operation.steps_[Next++]();
            if (!wait)
                break;
            if (*wait > 0 && Next < Operation.steps_.size()) {
                Scheduler.After(*wait, [self = shared_from_this()] { self->Continue(); });
                return;
            }
        }
        if (Operation.last_)
            Operation.last_();
        if (Done)
            Done();
    }
};

CFactoryOperation& CFactoryOperation::Then(std::function<bool()> step)
{
    steps_.push_back([step = std::move(step)]() -> std::optional<int> {
        if (!step())
            return std::nullopt;
        return 0;
    });
    return *this;
}

CFactoryOperation& CFactoryOperation::Wait(int milliseconds)
{
    steps_.push_back([milliseconds]() -> std::optional<int> { return milliseconds; });
    return *this;
}

CFactoryOperation& CFactoryOperation::ThenStep(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

CFactoryOperation& CFactoryOperation::Finally(std::function<void()> last)
{
    last_ = std::move(last);
    return *this;
}

void CFactoryOperation::Run(CFactoryOperation operation, FactoryScheduler& scheduler, std::function<void()> done)
{
    std::make_shared<Running>(std::move(operation), scheduler, std::move(done))->Continue();
}
