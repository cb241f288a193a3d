#pragma once
// The post-processing chain as a capture has it: the device of the given size and the chain
// loaded from the data under `dataBase`.
#include "demo/PostProcess.h"
#include "platform/DataPath.h"
#include "tests/DeviceStage.h"

#include <string>

struct ChainStage : DeviceStage {
    ChainStage(uint32_t width, uint32_t height, const std::string& dataBase) : DeviceStage(width, height)
    {
        if (!DeviceStage::Ready())
            return;
        platform::SetDataBase(dataBase);
        LoadPostProcess();
    }

    ~ChainStage() { ReleasePostProcess(); }

    // False when there is no device or the chain's data is missing.
    bool Ready() const { return DeviceStage::Ready() && SceneSurface(); }
};
