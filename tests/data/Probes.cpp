/*
 * Registers both probe components, along with a loader that reads a source file into a ProbeAsset.
 * A failed read returns null and leaves the load counter alone, so the counter matches successful
 * reads.
 */
#include "Probes.h"

#include "engine/platform/Files.h"

namespace data_tests {
using DataProbe = data_tests::DataProbe;
using DataSpawner = data_tests::DataSpawner;
ENGINE_REGISTER(DataProbe);
ENGINE_REGISTER(DataSpawner);

namespace {
const bool probeLoaderRegistered = engine::Assets::RegisterLoader<ProbeAsset>(
    [](const engine::AssetSource& src, std::string& error) -> std::shared_ptr<ProbeAsset> {
        auto a = std::make_shared<ProbeAsset>();
        if (!engine::Files::ReadText(src.fullPath, a->text, &error)) return nullptr;
        ++ProbeAsset::loads;
        return a;
    });
}  // namespace
}  // namespace data_tests
