// Host texture maps: the base texmap and the bitmap texture that shows a
// bitmap through a map channel of the mesh.
#pragma once

#include <memory>

#include "host/bitmap.h"
#include "host/reference.h"

constexpr SClass_ID TEXMAP_CLASS_ID = 0xc10;
constexpr ULONG BMTEX_CLASS_ID = 0x240;

class Texmap : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
    const MSTR& GetName() const { return name_; }
    void SetName(const MSTR& name) { name_ = name; }
    // The mesh map channel the texture's coordinates come from.
    virtual int GetMapChannel() { return 1; }

private:
    MSTR name_;
};

class BitmapTex : public Texmap {
public:
    Class_ID ClassID() override { return Class_ID(BMTEX_CLASS_ID, 0); }
    void GetClassName(MSTR& s) override { s = L"Bitmap"; }
    int GetMapChannel() override { return mapChannel_; }
    void SetMapChannel(int channel) { mapChannel_ = channel; }
    // The image file's path.
    const MSTR& GetMapName() const { return mapName_; }
    void SetMapName(const MSTR& path) { mapName_ = path; }
    // The bitmap the texture shows; null until one is set.
    Bitmap* GetBitmap(TimeValue) { return bitmap_.get(); }
    void SetBitmap(std::unique_ptr<Bitmap> bitmap) { bitmap_ = std::move(bitmap); }

private:
    int mapChannel_ = 1;
    MSTR mapName_;
    std::unique_ptr<Bitmap> bitmap_;
};
