// The page's clock as the core takes it, and the one timer each of its schedules needs.

// The page's monotonic clock in microseconds, the core's unit of time.
export const now = () => Math.round(performance.now() * 1000);

// Milliseconds from `nowMs` (performance.now()) until `due` (the core's microseconds); a
// time already past is due at once.
export const delayUntil = (due, nowMs) => Math.max(0, due / 1000 - nowMs);

// One timer, set for when the core says (its microseconds), or stopped; setting it again
// replaces the time it was set for, and set again for that same time it is left as it is.
export class Timer {
    constructor(onDue) {
        this.onDue = onDue;
        this.timer = 0;
        this.due = null;
    }
    set(due) {
        if (due === this.due) return;
        clearTimeout(this.timer);
        this.due = due;
        this.timer = due === null ? 0 : setTimeout(() => {
            this.due = null;
            this.onDue();
        }, delayUntil(due, performance.now()));
    }
}
