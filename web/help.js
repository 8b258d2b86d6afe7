// The keys' help: every key and what it does, from the core's key table, in a dialog over
// the window until `?`, F1 or Escape closes it.
export class KeyHelp {
    constructor(core) {
        this.dialog = document.createElement('dialog');
        this.dialog.id = 'keys';
        this.dialog.setAttribute('aria-labelledby', 'keysTitle');
        const title = document.createElement('h2');
        title.id = 'keysTitle';
        title.textContent = 'Keys';
        const table = document.createElement('table');
        for (const { keys, does } of core.keyHelp) {
            const row = table.insertRow();
            const key = document.createElement('th');
            key.scope = 'row';
            key.textContent = keys;
            row.append(key);
            row.insertCell().textContent = does;
        }
        const note = document.createElement('p');
        note.textContent = core.keyHelpNote;
        this.dialog.append(title, table, note);
        document.body.append(this.dialog);
    }
    get shown() {
        return this.dialog.open;
    }
    toggle() {
        if (this.shown) this.dialog.close();
        else this.dialog.showModal();
    }
}
