#include "DialogProcHolders.h"

#include "InterfaceHooks.h"
#include "Tessmoor.h"

namespace Cobblane {

Tessmoor* TessmoorPresetDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorGroupDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorParametersDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorDropsSelectDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorTargetDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorGenerateDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorDisplayDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorDeleteModelsDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorExportDialogProc::scatterObject = nullptr;
Tessmoor* TessmoorStatsDialogProc::scatterObject = nullptr;
Tessmoor* GeneratingProgressDialogProc::scatterObject = nullptr;

// Made at load in this order.
TessmoorPresetDialogProc thePresetDialogProc;
TessmoorGroupDialogProc theGroupDialogProc;
TessmoorParametersDialogProc theParametersDialogProc;
TessmoorDropsSelectDialogProc theDropsSelectDialogProc;
TessmoorTargetDialogProc theTargetDialogProc;
TessmoorGenerateDialogProc theGenerateDialogProc;
TessmoorDisplayDialogProc theDisplayDialogProc;
TessmoorDeleteModelsDialogProc theDeleteModelsDialogProc;
TessmoorExportDialogProc theExportDialogProc;
TessmoorStatsDialogProc theStatsDialogProc;
GeneratingProgressDialogProc theGeneratingProgressDialogProc;

void TessmoorPresetDialogProc::ApplyToObject() {}
void TessmoorGroupDialogProc::ApplyToObject() {}
void TessmoorDropsSelectDialogProc::ApplyToObject() {}
void TessmoorTargetDialogProc::ApplyToObject() {}
void TessmoorStatsDialogProc::ApplyToObject() {}
void TessmoorDeleteModelsDialogProc::ApplyToObject() {}

void TessmoorParametersDialogProc::ApplyToObject() {
    if (scatterObject) StoreGroupFromUI(scatterObject->ActiveGroup());
}

void TessmoorGenerateDialogProc::ApplyToObject() {
    if (!scatterObject) return;
    GenerationOptions read;
    // A closed rollout has no values to give; the object keeps its own.
    if (PullGenerateOptions(read.convexHull, read.multithread, read.useCollisionObjects,
                            read.tryLimit))
        scatterObject->generationOptions = read;
}

void TessmoorDisplayDialogProc::ApplyToObject() {
    if (scatterObject) ApplyDisplaySettings();
}

void TessmoorExportDialogProc::ApplyToObject() {
    if (!scatterObject) return;
    bool byGroups = false;
    bool byInstances = false;
    if (PullExportFlags(byGroups, byInstances)) {
        scatterObject->groupByGroups = byGroups;
        scatterObject->groupByInstances = byInstances;
    }
}

void SetEditedObject(Tessmoor* object) {
    thePresetDialogProc.SetScatterObject(object);
    theGroupDialogProc.SetScatterObject(object);
    theParametersDialogProc.SetScatterObject(object);
    theDropsSelectDialogProc.SetScatterObject(object);
    theTargetDialogProc.SetScatterObject(object);
    theGenerateDialogProc.SetScatterObject(object);
    theDisplayDialogProc.SetScatterObject(object);
    theDeleteModelsDialogProc.SetScatterObject(object);
    theExportDialogProc.SetScatterObject(object);
    theStatsDialogProc.SetScatterObject(object);
}

}  // namespace Cobblane
