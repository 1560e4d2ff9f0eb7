import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellumix.Assistant
import Vellumix.Ui

// The model and the effort of one use of the assistant, side by side.
LabeledRow {
    id: row

    required property TolvarSettingsView view
    required property int route
    required property var choice

    title: choice.label

    PopUpButton {
        objectName: "model:" + row.route
        Accessible.name: qsTr("Modelo")
        model: row.view.modelLabels
        currentIndex: row.choice.model
        onActivated: index => {
            row.view.chooseModel(row.route, index);
            currentIndex = Qt.binding(() => row.choice.model);
        }
    }
    PopUpButton {
        objectName: "effort:" + row.route
        Accessible.name: qsTr("Esforço")
        model: row.view.effortLabels
        currentIndex: row.choice.effort
        onActivated: index => {
            row.view.chooseEffort(row.route, index);
            currentIndex = Qt.binding(() => row.choice.effort);
        }
    }
}
