#!/usr/bin/env python3
"""A second, independent model of the swarm, written straight from the rules in Python.

It reads a veltany-trace script and prints the same dumps, so that the driver's output can be
checked against it. Python's floats are 64-bit, not extended: the two agree unless a step lies
within about 1e-12 of a rounding boundary, which these scripts avoid in practice.
"""
import math
import sys

M32 = 0xFFFFFFFF
TWO_PI = 6.283185307179586477
K = 360.0 * 360.0 / TWO_PI


def wrap32(v):
    v &= M32
    return v - (1 << 32) if v & 0x80000000 else v


class Model:
    def __init__(self):
        self.seed = 0
        self.x1 = [0] * 101
        self.y1 = [0] * 101
        self.xt1 = [0.0] * 101
        self.yt1 = [0.0] * 101
        self.t = [0.0] * 101
        self.rm = self.time = self.timer = self.r1 = 0
        self.r3m = 0.0
        self.p = 0.0
        self.T = 0.0

    def random(self, n):
        self.seed = (self.seed * 134775813 + 1) & M32
        return (self.seed * n) >> 32

    def start(self):
        for i in range(1, 101):
            self.x1[i] = self.random(401)
            self.y1[i] = self.random(409)
            self.t[i] = float(self.random(10000) + 10000)
        for i in range(1, 101):
            self.xt1[i] = self.yt1[i] = 0.0
        self.r3m = 0.001
        self.timer = self.time

    def F(self):
        num = self.random(11) + 1
        return num / (self.random(21) + 1)

    def G(self):
        num = self.random(3) + 1
        return num / (self.random(2) + 1)

    def step(self, axis, v):
        trig = math.cos if axis == "x" else math.sin

        def c(u):
            return trig(K - (u * 360.0) / TWO_PI)

        p, F, G = self.p, self.F, self.G
        m = self.rm
        if m == 0:
            val = [lambda: c(v) + c(v / 0.9999), lambda: 1.5 * c(v),
                   lambda: c(v / 1.0001) + c(v / 0.99999), lambda: 2 * c(v)][int(p)]()
        elif m == 1:
            if p == 0:
                a = F() * c(v); val = a + F() * c(v / 0.9999)
            elif p == 1:
                val = F() * 1.5 * c(v)
            elif p == 2:
                a = F() * c(v / 1.0001); val = a + F() * c(v / 0.99999)
            else:
                val = F() * 2 * c(v)
        elif m == 2:
            if p == 0:
                a = c(v); val = a + c(v / (F() * 0.9999))
            elif p == 1:
                val = 1.5 * c(v)
            elif p == 2:
                a = c(v / (F() * 1.0001)); val = a + c(v / (F() * 0.9999))
            else:
                val = 2 * c(v)
        elif m == 3:
            if p == 0:
                a = F() * c(v); val = a + c(v / (F() * 0.9999))
            elif p == 1:
                val = F() * 1.5 * c(v)
            elif p == 2:
                f1 = F(); f2 = F()
                a = f2 * (1.5 if axis == "x" else 1.0) * c(v / (f1 * 1.0001))
                val = a + c(v / (F() * 0.9999))
            else:
                val = F() * 2 * c(v)
        else:
            S = (self.T / 35000.0) * (v / 150.0)
            if p == 0:
                a = G() * S * c(v); val = a + c(v / 0.9999)
            elif p == 2:
                a = G() * S * c(v / 1.0001); val = a + c(v / 0.99999)
            else:
                val = G() * S * c(v)
        return round(val)  # Python rounds halves to even

    def frame(self):
        for i in range(1, 101):
            if not self.xt1[i] > 0:
                self.xt1[i] = float(self.random(261) + 100)
            if not self.yt1[i] > 0:
                self.yt1[i] = float(self.random(261) + 100)
            if not self.T > 0:
                self.p = float(self.random(4))
                self.T = float(self.random(10000) + 10000)
            if 0 <= self.rm <= 4:
                self.x1[i] += self.step("x", self.xt1[i])
                self.y1[i] += self.step("y", self.yt1[i])
            if self.xt1[i] > 0:
                self.xt1[i] -= self.r3m
            if self.yt1[i] > 0:
                self.yt1[i] -= self.r3m
            if self.T > 0:
                self.T -= 1
            if self.x1[i] < 0:
                self.x1[i] = self.random(401)
            if self.x1[i] > 401:
                self.x1[i] = self.random(401)
            if self.y1[i] < 0:
                self.y1[i] = self.random(409)
            if self.y1[i] > 409:
                self.y1[i] = self.random(409)

    def reroll_level(self):
        self.r1 = self.random(4)

    def set_phase_step(self):
        self.r3m = self.r1 * 0.0005
        if self.r3m == 0:
            self.r3m = 0.0001

    def command(self, direction, shift, alt):
        self.reroll_level()
        if not shift and not alt:
            self.rm = wrap32(self.rm + direction)
        if self.rm < 0:
            self.rm = 4
        if self.rm > 4:
            self.rm = 0
        self.set_phase_step()
        if shift:
            self.time = wrap32(self.time + 10 * direction)
        if alt:
            self.time = wrap32(self.time + direction)
        if self.time < self.timer:
            self.timer = self.time
        if self.timer < 0:
            self.timer = 0
        if self.time < 0:
            self.time = 0

    def tick(self):
        if self.time <= 0:
            return
        if self.timer > 0:
            self.timer -= 1
        if self.timer == 0:
            self.timer = self.time
            self.reroll_level()
            self.set_phase_step()
            self.rm = self.random(5)

    def dump(self):
        g = lambda x: "%.17g" % x
        out = ["state rm=%d time=%d timer=%d r1=%d r3m=%s seed=%d"
               % (self.rm, self.time, self.timer, self.r1, g(self.r3m), self.seed),
               "slot p=%s t=%s" % (g(self.p), g(self.T))]
        for i in range(1, 101):
            out.append("point %d %d %d %s %s" % (i, self.x1[i], self.y1[i], g(self.xt1[i]), g(self.yt1[i])))
        print("\n".join(out))


def main():
    m = Model()
    for line in sys.stdin:
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        verb = w[0]
        if verb == "seed":
            m.seed = int(w[1])
        elif verb == "set":
            setattr(m, {"time": "time", "rm": "rm", "timer": "timer"}[w[1]], int(w[2]))
        elif verb == "start":
            m.start()
        elif verb == "frame":
            for _ in range(int(w[1]) if len(w) > 1 else 1):
                m.frame()
        elif verb == "dump":
            m.dump()
        elif verb in ("key", "wheel"):
            d = {"up": 1, "down": -1, "other": 0}[w[1]]
            m.command(d, "shift" in w[2:], "alt" in w[2:])
        elif verb == "tick":
            for _ in range(int(w[1]) if len(w) > 1 else 1):
                m.tick()
        else:
            sys.exit("model: cannot run %s" % verb)


if __name__ == "__main__":
    main()
