import { connectHost } from './bridge.js';
import { EditorPage } from './page.js';

const page = new EditorPage({ mount: document.getElementById('editor') });
connectHost(window);
page.start();
