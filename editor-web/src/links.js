// Links: a site icon before each one, a preview card on hover, and a click
// that asks the host to open the address. The page itself never navigates.
import Link from '@tiptap/extension-link';
import { schemeUrl } from './scheme.js';

export function faviconUrl(href) {
  try {
    const url = new URL(href);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
    return schemeUrl('favicon', [url.hostname.toLowerCase()]);
  } catch {
    return null;
  }
}

export function previewUrl(href, image = false) {
  return schemeUrl(image ? 'linkimage' : 'linkpreview', [href]);
}

export const VxLink = Link.extend({
  renderHTML({ HTMLAttributes }) {
    const icon = faviconUrl(HTMLAttributes.href ?? '');
    const style = icon ? `--favicon: url("${icon}")` : null;
    return ['a', { href: HTMLAttributes.href, class: icon ? 'link with-icon' : 'link', style, rel: 'noopener noreferrer' }, 0];
  },
}).configure({ openOnClick: false, autolink: true, linkOnPaste: true, HTMLAttributes: { target: null } });

// Data from the private scheme comes through XMLHttpRequest: this engine's
// fetch() does not reach custom schemes.
function getJson(url) {
  return new Promise((resolve) => {
    const request = new XMLHttpRequest();
    request.open('GET', url);
    request.onload = () => {
      try {
        resolve(request.status === 200 ? JSON.parse(request.responseText) : null);
      } catch {
        resolve(null);
      }
    };
    request.onerror = () => resolve(null);
    request.send();
  });
}

// Sends every link click in the page to `open` and stops the navigation.
export function installLinkClicks(root, open) {
  root.addEventListener('click', (event) => {
    const anchor = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!anchor) return;
    event.preventDefault();
    event.stopPropagation();
    open(anchor.getAttribute('href'));
  }, true);
  root.addEventListener('auxclick', (event) => {
    if (event.target instanceof Element && event.target.closest('a[href]')) event.preventDefault();
  }, true);
}

// A small card with the page's title, description and picture, shown while
// the pointer rests on a link.
export function installLinkPreviews(root, enabled) {
  const card = document.createElement('div');
  card.className = 'link-card popover';
  card.hidden = true;
  document.body.append(card);
  const cache = new Map();
  let timer = null;
  let current = null;

  const hide = () => {
    clearTimeout(timer);
    current = null;
    card.hidden = true;
  };

  const show = async (anchor) => {
    const href = anchor.getAttribute('href');
    if (!cache.has(href)) cache.set(href, getJson(previewUrl(href)));
    const preview = await cache.get(href);
    if (current !== anchor || !preview || !preview.title) return;
    card.replaceChildren();
    if (preview.image) {
      const img = document.createElement('img');
      img.src = previewUrl(href, true);
      img.alt = '';
      card.append(img);
    }
    const site = document.createElement('div');
    site.className = 'site';
    site.textContent = preview.siteName ?? '';
    const title = document.createElement('div');
    title.className = 'title';
    title.textContent = preview.title;
    card.append(site, title);
    if (preview.description) {
      const description = document.createElement('div');
      description.className = 'description';
      description.textContent = preview.description;
      card.append(description);
    }
    const box = anchor.getBoundingClientRect();
    card.style.left = `${Math.max(8, Math.min(box.left, window.innerWidth - 288))}px`;
    card.style.top = `${box.bottom + 6}px`;
    card.hidden = false;
  };

  root.addEventListener('mouseover', (event) => {
    if (!enabled()) return;
    const anchor = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!anchor || anchor === current) return;
    hide();
    current = anchor;
    timer = setTimeout(() => show(anchor), 450);
  });
  root.addEventListener('mouseout', (event) => {
    const anchor = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (anchor && !anchor.contains(event.relatedTarget)) hide();
  });
  return hide;
}
