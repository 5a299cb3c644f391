// CreateMetaAsset: holder of the catalogue asset being filled by the content tooling and of its
// project path label. The command-line import writes to the path it is given instead
// (GameMetaImport); AssetFullPath is kept as the project's label of the asset, folder and file
// name joined without a separator as the tooling has always named it.
#pragma once

#include <memory>
#include <string>

#include "game/catalogue/GameMetaAsset.h"

namespace game {

class CreateMetaAsset {
public:
    static CreateMetaAsset& Instance();

    std::shared_ptr<GameMetaAsset> asset;
    std::string AssetFullPath = "ExternalAssets/GameMetaSystem/ResourcesGameMeta.asset";
};

}  // namespace game
