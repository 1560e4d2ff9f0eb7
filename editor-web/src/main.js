import { connectHost } from './bridge.js';
import { EditorPage } from './page.js';

const page = new EditorPage({ mount: document.getElementById('editor') });
// Lets the application's tests read the page as it is (its canvas blocks).
window.editorPage = page;
connectHost(window);
page.start();
