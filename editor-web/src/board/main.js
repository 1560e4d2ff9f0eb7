import { connectHost } from '../bridge.js';
import { BoardPage } from './page.js';

const page = new BoardPage({ mount: document.getElementById('board') });
// Lets the application's tests read the board as the page sees it.
window.boardPage = page;
connectHost(window);
page.start();
