/*
 * Keeps one operator run current: start() cancels the latest run, holds on to it as the replaced
 * one and puts the new run in its place.
 */
#include "ReplacingRun.h"

void ReplacingRun::start(const KlStateControlerSerial::Steps& steps, int32_t seconds,
                         std::shared_ptr<StateControlerTimeoutHook> hook) {
    cancel();
    mReplaced = mLatest;
    auto controller = std::make_shared<KlStateControlerSerial>();
    controller->initKlStateControlerSerial(steps, seconds);
    if (hook) controller->setTimeOutHook(std::move(hook));
    // Stored before start(), whose first tick may call a hook that already replaces this run.
    mLatest = controller;
    controller->start();
}

void ReplacingRun::cancel() {
    if (mLatest) mLatest->cancel();
}
