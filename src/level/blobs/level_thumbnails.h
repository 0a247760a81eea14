// The levels' thumbnails, "Thumbnails/<Id>" in the texture library: each level with every blob
// shown and lit in its colour, seen from above, framed by the level's authored bounds on a soft
// plate in its zone's colour. Also "Thumbnails/lockedLevel" (a soft marker the map tints) and
// "Thumbnails/default".
//
// With a device that rasterises and reads back, each level is built from its asset as the game
// builds it and drawn by the renderer through the blob material (the zone's tile and normal map, a
// blurred edge mask of its own), bloomed and tone mapped, at start-up. Those pictures are kept as
// PNGs in a cache folder (usually <data folder>/thumbnails), keyed by the level file's contents, the
// zone's look, the settings and THUMBNAIL_VERSION; a file whose key or pixels do not check out is
// drawn again, never trusted.
//
// Under the null device (headless runs, tests) nothing would ever show them, so no time goes on
// them at start-up: each name is registered with a CPU raster of the same outlines in the same
// framing, drawn the first time the name is asked for, and nothing is cached.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/post_process.h"

namespace engine {
class RenderDevice;
}  // namespace engine
class Inventory;

// How a thumbnail is framed and lit.
struct LevelThumbnailSettings {
  int pixels = 256;              // width and height of a thumbnail
  float margin = 0.07f;          // of the picture's side, left clear on each side of the level's bounds
  float bloomIntensity = 0.35f;  // the rims' glow; a thumbnail has few pixels to glow over
  int bloomDivisor = 8;          // the glow reaches about pixels / this
  float exposure = 1.0f;         // light scale before the tone map
  float plateAlpha = 0.85f;      // opacity of the zone-coloured plate behind the blobs
  float plateBrightness = 0.2f;  // the plate's colour: the zone colour times this (its middle a little brighter)
};

// The zone a level belongs to, as its thumbnail shows it.
struct LevelThumbnailZone {
  std::string setId;                            // tile texture and normal map of the blobs
  engine::Rgba tint{0.75f, 0.7f, 0.95f, 1.0f};  // the plate's hue: the zone's icon colour
};

class LevelThumbnails {
 public:
  static constexpr const char* PREFIX = "Thumbnails/";
  static constexpr const char* LOCKED_LEVEL = "Thumbnails/lockedLevel";
  static constexpr const char* DEFAULT_THUMBNAIL = "Thumbnails/default";
  static constexpr const char* CACHE_FOLDER = "thumbnails";  // under the data folder
  // Raise when the picture changes for another reason (this drawing, the blob shader, the theme
  // tiles): every cached picture is then drawn again.
  static constexpr int THUMBNAIL_VERSION = 1;

  // What RegisterAll did.
  struct Summary {
    int drawnOnDevice = 0;      // levels drawn by the renderer
    int fromCache = 0;          // levels whose cached picture was taken
    int drawnOnFirstUse = 0;    // levels left to the CPU raster, drawn when first asked for
    int failed = 0;             // levels the renderer could not draw (broken asset: they show the
                                // default picture) or with no asset (their name is left out)
    int cacheWrites = 0;        // pictures written to the cache folder
    double milliseconds = 0.0;  // wall-clock time of the whole registration
  };

  // `device` may be null: only the CPU raster is used then.
  explicit LevelThumbnails(engine::RenderDevice* device, LevelThumbnailSettings settings = {});
  ~LevelThumbnails();
  LevelThumbnails(const LevelThumbnails&) = delete;
  LevelThumbnails& operator=(const LevelThumbnails&) = delete;

  const LevelThumbnailSettings& Settings() const { return m_settings; }

  // Whether the device draws and hands pictures back (false for the null device or none).
  bool CanRenderOnDevice();

  // The thumbnail of the level asset "Levels/<levelId>", straight alpha, top row first. None when
  // the level does not exist or does not load (the loader has logged why), or, on the device, when
  // the device cannot draw. Device renders: main thread, outside a frame. The CPU raster reads the
  // asset itself and touches no scene: any thread.
  std::optional<engine::Image> RenderOnDevice(const std::string& levelId, const LevelThumbnailZone& zone);
  std::optional<engine::Image> RenderOnCpu(const std::string& levelId, const LevelThumbnailZone& zone) const;

  // "bonsai" -> "Thumbnails/Bonsai".
  static std::string ThumbnailName(const std::string& levelId);
  // <dataFolder>/thumbnails.
  static std::string CacheFolderIn(const std::string& dataFolder);
  // The zone of a level: the set its catalog entry names (else the set its asset names), tinted by
  // that set's icon colour when the inventory has the set.
  static LevelThumbnailZone ZoneOf(const ::Inventory* inventory, const std::string& levelId);

  // Registers the locked marker, the default picture and a thumbnail for every level of the catalog
  // and every other level asset (the tutorial). With a device that can draw: from the cache when it
  // holds a good picture, else drawn now and written to the cache (an empty `cacheFolder` keeps
  // nothing on disk). Otherwise each name gets its CPU raster on first use. Logs one line with the
  // counts and the time. The first form uses the current engine::Renderer's device (none: the CPU
  // raster). Main thread, outside a frame.
  static Summary RegisterAll(const ::Inventory& inventory, const std::string& cacheFolder);
  static Summary RegisterAll(const ::Inventory& inventory, const std::string& cacheFolder, engine::RenderDevice* device,
                             LevelThumbnailSettings settings = {});

  // As RegisterAll, but nothing is drawn or read now: each level's picture is made the first time
  // its name is asked for, from the cache or by `renderer` (kept by the caller; once it is gone, or
  // when asked off the registering thread, the CPU raster stands in). What a map shows first costs
  // its own few pictures instead of the whole catalog at start-up. Main thread.
  static Summary RegisterAllOnFirstUse(const ::Inventory& inventory, const std::string& cacheFolder,
                                       std::weak_ptr<LevelThumbnails> renderer);

  // The two fixed pictures, drawn on the CPU.
  static engine::Image DrawLockedLevel(int pixels);
  static engine::Image DrawDefault(int pixels);

 private:
  struct Targets;
  struct BuiltLevel;

  std::unique_ptr<BuiltLevel> Build(const std::string& levelId) const;
  static void CollectItems(BuiltLevel& level);
  void DrawEdgeMask(BuiltLevel& level);
  void DrawLight(BuiltLevel& level, const LevelThumbnailZone& zone);
  bool ReadBack(engine::Image& light, engine::Image& cover);
  engine::Image PictureFromDevice(const std::string& levelId, const LevelThumbnailZone& zone,
                                  const std::string& cacheFolder, Summary& summary);
  void RegisterFromDevice(const std::string& levelId, const LevelThumbnailZone& zone, const std::string& cacheFolder,
                          Summary& summary);

  engine::RenderDevice* m_device = nullptr;
  LevelThumbnailSettings m_settings;
  std::optional<bool> m_canRender;
  std::unique_ptr<Targets> m_targets;  // made on the first device render
  engine::PostProcess m_postProcess;
};
