/*
 * Gives each holder class its shared edited-object pointer, creates the module's single instance
 * of every holder, and supplies the ApplyToObject bodies that copy a rollout's controls into that
 * object. Six holders copy nothing. Parameters, Generate, Display and Export hand the object to
 * helpers from the interface hooks. Every body returns at once while no object is set.
 * SetEditedObject points all ten rollout holders at one object and leaves the progress dialog
 * holder's pointer as it is.
 */
#include "ui/DialogProcHolders.h"

#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

// The pointers start null, so every ApplyToObject does nothing until SetEditedObject or
// SetScatterObject gives it an object.
IScatterObject* TessmoorPresetDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorGroupDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorParametersDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorDropsSelectDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorTargetDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorGenerateDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorDisplayDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorDeleteModelsDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorExportDialogProc::scatterObject = nullptr;
IScatterObject* TessmoorStatsDialogProc::scatterObject = nullptr;
IScatterObject* GeneratingProgressDialogProc::scatterObject = nullptr;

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

// These rollouts have nothing to copy through ApplyToObject.
void TessmoorPresetDialogProc::ApplyToObject() {}
void TessmoorGroupDialogProc::ApplyToObject() {}
void TessmoorDropsSelectDialogProc::ApplyToObject() {}
void TessmoorTargetDialogProc::ApplyToObject() {}
void TessmoorStatsDialogProc::ApplyToObject() {}
void TessmoorDeleteModelsDialogProc::ApplyToObject() {}

void TessmoorParametersDialogProc::ApplyToObject() {
    // Only the object's active group receives the control values; its other groups keep theirs.
    if (scatterObject) StoreGroupFromUI(scatterObject, scatterObject->ActiveGroup());
}

void TessmoorGenerateDialogProc::ApplyToObject() {
    if (!scatterObject) return;
    // The defaults are never stored: SetGenerationOptions runs only when PullGenerateOptions
    // reports that it filled them.
    bool convexHull = false, multithread = false, useCollisionObjects = false;
    int tryLimit = 0;
    // A closed rollout has no values to give; the object keeps its own.
    if (PullGenerateOptions(scatterObject, convexHull, multithread, useCollisionObjects, tryLimit))
        scatterObject->SetGenerationOptions(convexHull, multithread, useCollisionObjects, tryLimit);
}

void TessmoorDisplayDialogProc::ApplyToObject() {
    if (scatterObject) ApplyDisplaySettings(scatterObject);
}

void TessmoorExportDialogProc::ApplyToObject() {
    if (!scatterObject) return;
    // As with Generate, the flags reach the object only when PullExportFlags succeeds.
    bool byGroups = false;
    bool byInstances = false;
    if (PullExportFlags(scatterObject, byGroups, byInstances))
        scatterObject->SetExportFlags(byGroups, byInstances);
}

// Each pointer is a static member, so setting it through the singleton changes it for every
// instance of that class; a null argument clears all ten.
void SetEditedObject(IScatterObject* object) {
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
