// One holder per rollout (and one for the progress dialog): it tells the
// rollout's code which scatter object is being edited. Each class keeps the
// object in a static member, so every instance of a class sees the same one.
#pragma once

namespace Cobblane {

class IScatterObject;

#define COBBLANE_ROLLOUT_HOLDER(Name)                                                     \
    class Name {                                                                          \
    public:                                                                               \
        virtual void SetScatterObject(IScatterObject* object) { scatterObject = object; } \
        virtual IScatterObject* GetScatterObject() { return scatterObject; }              \
        /* Copies the rollout's control values into the object. */                        \
        virtual void ApplyToObject();                                                     \
        virtual ~Name() = default;                                                        \
                                                                                          \
    private:                                                                              \
        static IScatterObject* scatterObject;                                             \
    }

COBBLANE_ROLLOUT_HOLDER(TessmoorPresetDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorGroupDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorDropsSelectDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorTargetDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorGenerateDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorDisplayDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorStatsDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorDeleteModelsDialogProc);
COBBLANE_ROLLOUT_HOLDER(TessmoorExportDialogProc);
#undef COBBLANE_ROLLOUT_HOLDER

// The Active Group Parameters rollout's holder has two more operations that
// nothing calls: kept so that its virtual table has the shape the rollout expects.
class TessmoorParametersDialogProc {
public:
    virtual void SetScatterObject(IScatterObject* object) { scatterObject = object; }
    virtual IScatterObject* GetScatterObject() { return scatterObject; }
    virtual void ApplyToObject();
    virtual ~TessmoorParametersDialogProc() = default;
    virtual void Update() {}
    virtual void SetUserData(void* data) { userData = data; }

private:
    static IScatterObject* scatterObject;
    void* userData = nullptr;
};

// The modal progress dialog's holder: Generate stores the object before it
// opens the dialog, and reads it back when the result is applied.
class GeneratingProgressDialogProc {
public:
    virtual void SetScatterObject(IScatterObject* object) { scatterObject = object; }
    virtual IScatterObject* GetScatterObject() { return scatterObject; }
    virtual ~GeneratingProgressDialogProc() = default;

private:
    static IScatterObject* scatterObject;
};

// The singletons, made when the module loads.
extern TessmoorPresetDialogProc thePresetDialogProc;
extern TessmoorGroupDialogProc theGroupDialogProc;
extern TessmoorParametersDialogProc theParametersDialogProc;
extern TessmoorDropsSelectDialogProc theDropsSelectDialogProc;
extern TessmoorTargetDialogProc theTargetDialogProc;
extern TessmoorGenerateDialogProc theGenerateDialogProc;
extern TessmoorDisplayDialogProc theDisplayDialogProc;
extern TessmoorDeleteModelsDialogProc theDeleteModelsDialogProc;
extern TessmoorExportDialogProc theExportDialogProc;
extern TessmoorStatsDialogProc theStatsDialogProc;
extern GeneratingProgressDialogProc theGeneratingProgressDialogProc;

// Sets (or, with null, clears) the edited object of the ten rollout holders.
void SetEditedObject(IScatterObject* object);

}  // namespace Cobblane
