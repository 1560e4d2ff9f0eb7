import QtQuick
import QtQuick.Window
import Vellumix.Style
import Vellumix.Ui
import Vellumix.Migration

// The migration review window: one face at a time, picked by the model.
// Closing only hides the window; the controller decides the rest.
Window {
    id: root

    required property MigrationReviewViewModel model

    color: Theme.colors.bg

    Spinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: root.model.face === MigrationReviewViewModel.Progress
        running: visible
    }
    MigrationMessage {
        objectName: "messageFace"
        anchors.fill: parent
        visible: root.model.face !== MigrationReviewViewModel.Progress
                 && root.model.face !== MigrationReviewViewModel.Review
        model: root.model
    }
    Loader {
        objectName: "reviewFace"
        anchors.fill: parent
        active: root.model.face === MigrationReviewViewModel.Review
        sourceComponent: ReviewFace { model: root.model }
    }
}
