import QtQuick
import QtQuick.Window
import Vellumix.Style
import Vellumix.Onboarding

// The first-run and sign-in window: one page per step of the flow, turned
// in from the right as the flow moves on. Closing goes to the controller.
Window {
    id: root
    objectName: "signInWindow"

    required property OnboardingModel model
    required property SignInPageModel signIn

    width: 520
    height: 560
    minimumWidth: 520
    minimumHeight: 560
    maximumWidth: 520
    maximumHeight: 560
    title: model.windowTitle
    color: Theme.colors.bg

    Item {
        id: stage
        anchors.fill: parent

        // The window moves when its background is dragged.
        DragHandler {
            target: null
            onActiveChanged: if (active) root.startSystemMove()
        }

        PageTurn {
            objectName: "welcomePage"
            anchors.fill: parent
            shown: root.model.page === OnboardingModel.Welcome
            sourceComponent: WelcomePage { model: root.model }
        }
        PageTurn {
            objectName: "signInPage"
            anchors.fill: parent
            shown: root.model.page === OnboardingModel.SignIn
            sourceComponent: SignInPage { signIn: root.signIn }
        }
        PageTurn {
            objectName: "tourPage"
            anchors.fill: parent
            shown: root.model.page === OnboardingModel.Tour
            sourceComponent: TourPage { model: root.model }
        }
        PageTurn {
            objectName: "firstNotePage"
            anchors.fill: parent
            shown: root.model.page === OnboardingModel.FirstNote
            sourceComponent: FirstNotePage { model: root.model }
        }
    }
}
